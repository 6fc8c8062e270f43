// Linked into the test programs of the ThreadSanitizer tree only.
//
// Qt starts a process like vfork(): clone() with CLONE_VM | CLONE_VFORK, the child running
// in the parent's memory until it executes the program. The sanitizer's clone() expects
// a child with memory of its own, and in the shared one it breaks the parent's state
// ("CHECK failed ... thr->slot"). Without CLONE_VM the child gets a copy, as after fork(),
// and still runs on the stack Qt gave it; the parent still waits for the program to start.
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, int* parentTid, void* tls,
                                   pid_t* childTid);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    auto* parentTid = va_arg(rest, int*);
    auto* tls = va_arg(rest, void*);
    auto* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if ((flags & (CLONE_VM | CLONE_VFORK)) == (CLONE_VM | CLONE_VFORK))
        flags &= ~CLONE_VM;
    return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}
