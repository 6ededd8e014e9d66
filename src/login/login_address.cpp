#include "login/login_address.h"

#ifndef LAUNCHER_LOGIN_URL
#error "LAUNCHER_LOGIN_URL is set by the build"
#endif

namespace login {

// The UTF-16 literal occurs once in the image: the end-to-end tests rewrite its port in a copy.
const wchar_t* LoginPageAddress() { return LAUNCHER_LOGIN_URL; }

} // namespace login
