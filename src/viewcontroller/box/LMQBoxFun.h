#pragma once

#include <cstdint>

// What a box request of the box list does; each is one request type.
enum LMQBoxFun : std::int64_t {
    LMQBoxFunAdd = 0,        // box/add (10) with the code
    LMQBoxFunRename = 1,     // box/rename (11)
    LMQBoxFunConnect = 2,    // box/connect (12)
    LMQBoxFunDelete = 3,     // box/delete (13)
    LMQBoxFunDisconnect = 4, // box/disconnect (14)
};
