/*
 * Builds one line from the domain (or "error") and the code, then the quoted msg and the
 * parenthesised description when present.
 */
#include "manager/ErrorLogText.h"

#include "platform/core/Error.h"

std::string errorLogText(const core::Error& error)
{
    std::string text = (error.domain.empty() ? std::string("error") : error.domain) + " " + std::to_string(error.code);
    if (error.msg)
        text += " \"" + *error.msg + "\"";
    if (!error.description.empty())
        text += " (" + error.description + ")";
    return text;
}
