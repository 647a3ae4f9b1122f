// The program: start-up, then the main loop until the window is closed.
#include "app/program.h"

#include "app/main_loop.h"
#include "app/start_up.h"
#include "net/http.h"

int run_program(int argc, char** argv) {
    start_up(argc, argv);
    main_loop();
    net_stop();
    return 0;
}
