// app/main.cpp -- the entry of both executables; which backend runs is chosen at link time.
#include "app/shell.h"

int main(int argc, char** argv) {
    return app::program_main(argc, argv);
}
