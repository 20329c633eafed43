#pragma once

#include <string>
#include <sys/types.h>

namespace test {

// A sound server of the test's own (PulseAudio, package pulseaudio) whose
// default source hears what is played into its one output, "room": a room
// where a microphone picks up a speaker. 16 kHz mono throughout. Clients
// reach it with PULSE_SERVER=address(). Stopped when the object goes.
class PrivateSoundServer {
public:
    // Its socket and files below `folder` (made as needed).
    explicit PrivateSoundServer(const std::string& folder);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Waits (in real time, for another process) until it takes connections.
    bool waitUntilReady() const;
    std::string address() const { return "unix:" + m_socket; }

    // Records what is played into the room, as raw 16-bit samples, into
    // `path` until stopRecording() (parecord, package pulseaudio-utils).
    bool startRecording(const std::string& path);
    void stopRecording();

private:
    pid_t m_pid { 0 };
    pid_t m_recorder { 0 };
    std::string m_socket;
};

} // namespace test
