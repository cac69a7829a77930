/*
 * Gives read-only access to the song list without copying it.
 */
#pragma once
#include <vector>

#include "composer.h"

const std::vector<Song>& AllSongs();
