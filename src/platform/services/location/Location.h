#pragma once

namespace services {

// A position in degrees.
struct Location {
    double latitude { 0 };
    double longitude { 0 };
};

// Failure codes reported by the location service.
inline constexpr int kLocationErrorUnknown = 0; // the position cannot be determined now
inline constexpr int kLocationErrorDenied = 1;  // the user denied access

enum class LocationAuthorization { NotDetermined, Restricted, Denied, Authorized };

} // namespace services
