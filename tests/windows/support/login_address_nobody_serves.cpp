// Test programs link this in place of the launcher's own login address: their login page is
// requested from port 0 of the loopback interface, where no server can listen, so no test run
// reaches a demo server or another run's server on the compiled address.
#include "login/login_address.h"

namespace login {

const wchar_t* LoginPageAddress() { return L"http://127.0.0.1:0/client"; }

} // namespace login
