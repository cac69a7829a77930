/*
 * Gives read-only access to the song list without copying it.
 */
#pragma once
#include "composer.hpp"

#include <vector>

const std::vector<Song>& allSongs();
