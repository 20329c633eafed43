#pragma once

// How the player's episode panel lays the episodes out: five a row, or one
// a row with the whole name.
enum class LMQSeriesLayout { Grid, List };
