/*
 * Passes the command line to skarvoMain; its result becomes the exit code.
 */
#include "app/SkarvoMain.h"

int main(int argc, char** argv)
{
    return skarvoMain(argc, argv);
}
