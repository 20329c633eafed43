#pragma once

// How a record field relates to the JSON object of its record.
enum class JSONPresence {
    Required,    // key present and not null, else the record does not map
    Optional,    // may be absent or null; the field is then empty or 0
    NotFromJSON, // never read from JSON nor written into it
};
