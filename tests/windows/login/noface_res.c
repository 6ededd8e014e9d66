/* A resource-only library: the code part is empty. */
int login_noface_res_marker;
