/*
 * Counts live allowances per thread, so nested allowances on one thread keep isActive() true until
 * the last one ends.
 */
#include "platform/core/MainThreadAllowance.h"

namespace core {

namespace {
thread_local int t_allowances = 0;
} // namespace

MainThreadAllowance::MainThreadAllowance()
{
    ++t_allowances;
}

MainThreadAllowance::~MainThreadAllowance()
{
    --t_allowances;
}

bool MainThreadAllowance::isActive()
{
    return t_allowances > 0;
}

} // namespace core
