#include "app/SkarvoMain.h"

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"

int skarvoMain(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    core::MainLoop::main().adoptCurrentThread();
    SK_LOG_INFO("skarvo started");
    return 0;
}
