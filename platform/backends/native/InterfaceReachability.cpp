/*
 * Walks the system's interface list and boils it down to a single yes or no, which isConnected()
 * returns as it is and poll() compares with lastSeen_ to report only changes.
 */
#include "platform/backends/native/InterfaceReachability.h"

#include "platform/host/Log.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform::backends::native {

// The first look is taken here, so a first poll() that finds the same state dispatches nothing.
InterfaceReachability::InterfaceReachability(bool countLoopback)
    : countLoopback_(countLoopback), lastSeen_(anyInterfaceUp(countLoopback)) {}

bool InterfaceReachability::anyInterfaceUp(bool countLoopback) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        // Shared by all instances: a failure that lasts is warned about once per process, not at
        // each poll().
        static bool reported = false;
        if (!reported)
            host::log::warn("reachability", "cannot list the network interfaces; assuming no network");
        reported = true;
        return false;
    }
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = i->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        if ((flags & IFF_LOOPBACK) && !countLoopback) continue;
        up = true;
    }
    freeifaddrs(list);
    return up;
}

bool InterfaceReachability::isConnected() {
    return anyInterfaceUp(countLoopback_);
}

void InterfaceReachability::poll() {
    const bool now = anyInterfaceUp(countLoopback_);
    if (now == lastSeen_) return;
    // Stored before the dispatch, so a listener that calls poll() again does not set off the same
    // change twice.
    lastSeen_ = now;
    QM_LOG_INFO("reachability", "network " << (now ? "up" : "down"));
    dispatchEventWith(CHANGE, false, now);
}

} // namespace platform::backends::native
