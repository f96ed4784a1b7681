#pragma once
// INI accessor (being written).
