/*
 * Keeps one process-wide session whose setters only store the category or the active flag, always
 * answering true.
 */
#include "platform/media/AudioSession.h"

namespace media {

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession* session = new AudioSession(); // lives for the whole process
    return *session;
}

bool AudioSession::setCategory(AudioSessionCategory category)
{
    m_category = category;
    return true;
}

bool AudioSession::setActive(bool active)
{
    m_active = active;
    return true;
}

} // namespace media
