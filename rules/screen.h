// The play field's fixed size: the edges the rules wrap at and test against.
#pragma once

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
