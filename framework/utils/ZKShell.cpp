/*
 * Keeps the installed shell in an atomic pointer, so threads can read it during a swap.
 */
#include "framework/utils/ZKShell.h"

#include <atomic>

namespace {
std::atomic<ZKShell*> s_shell{nullptr};
}

ZKShell* ZKShell::getInstance() { return s_shell.load(std::memory_order_acquire); }

ZKShell* ZKShell::setInstance(ZKShell* shell) { return s_shell.exchange(shell, std::memory_order_acq_rel); }
