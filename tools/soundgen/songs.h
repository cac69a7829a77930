#pragma once
#include "composer.h"

#include <vector>

const std::vector<Song>& allSongs();
