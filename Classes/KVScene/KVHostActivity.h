#pragma once

// The host activity's class as the Java native interface names it. Every host call
// looks its static method up on this class, and the natives the library exports are
// named after it: a change here must rename Java_velmora_host_HostActivity_* too.
constexpr const char kHostActivityClassPath[] = "velmora/host/HostActivity";
