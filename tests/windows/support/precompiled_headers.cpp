// Nothing of its own: the target it belongs to precompiles the headers every test program
// includes (cmake/WineTests.cmake, wine_test_headers).
