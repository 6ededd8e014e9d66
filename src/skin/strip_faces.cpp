#include "skin/strip_faces.h"

namespace skin {

int FaceHeight(int imageHeight) { return imageHeight / 4; }

StripFace FaceFor(bool selected, bool hover) {
    if (selected) return kFacePressed;
    return hover ? kFaceHover : kFaceNormal;
}

FaceRect FaceSource(int imageWidth, int imageHeight, StripFace face) {
    const int f = FaceHeight(imageHeight);
    return {0, static_cast<int>(face) * f, imageWidth, f};
}

} // namespace skin
