#pragma once
// Root opens and writes whatever the permission bits say, so a test of an
// unreadable file or a read-only folder proves nothing when run as root, as
// CI does. While one of these lives, the calling thread runs without the
// capabilities that override permission bits, as an ordinary user would;
// the destructor gives them back.
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace gmdss::testing {

class TNoPermissionOverride {
public:
    TNoPermissionOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, saved_, sizeof reduced);
        constexpr unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        reduced[0].effective &= ~overrides;
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~TNoPermissionOverride() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    TNoPermissionOverride(const TNoPermissionOverride&) = delete;
    TNoPermissionOverride& operator=(const TNoPermissionOverride&) = delete;

    // False when the capabilities could not be given up; the caller should
    // then check for itself whether the permission bits hold.
    bool Dropped() const { return dropped_; }

private:
    __user_cap_header_struct header_ {};
    __user_cap_data_struct saved_[2] {};
    bool dropped_ = false;
};

}  // namespace gmdss::testing
