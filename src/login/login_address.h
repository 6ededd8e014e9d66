#pragma once

namespace login {

// The address of the operator's login page, fixed when the launcher is built. It lives in a
// file of its own so that a test program can link a copy with an address nobody serves.
const wchar_t* LoginPageAddress();

} // namespace login
