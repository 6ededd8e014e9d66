// Face arithmetic of the four-state button strips: the faces lie stacked from top to
// bottom, each as wide as the image and a quarter of its height (remainder dropped).
#pragma once

namespace skin {

enum StripFace : int { kFaceNormal = 0, kFaceHover = 1, kFacePressed = 2, kFaceDimmed = 3 };

struct FaceRect {
    int x;
    int y;
    int width;
    int height;
    friend bool operator==(const FaceRect&, const FaceRect&) = default;
};

// F: the height of one face.
int FaceHeight(int imageHeight);

// The face a button shows: pressed wins over hover; the dimmed face is never chosen.
StripFace FaceFor(bool selected, bool hover);

// The strip rectangle of one face.
FaceRect FaceSource(int imageWidth, int imageHeight, StripFace face);

} // namespace skin
