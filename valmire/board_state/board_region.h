// The board's shared memory as a file descriptor: made by the board, checked
// and mapped by whoever it is handed to.
#pragma once

#include "board_layout.h"

#include <cstdint>
#include <string>

namespace valmire {

// Whom a region is for. A board's is shared, and its capture ring written, in
// full. A port's own state (the region a program uses while no board is
// attached) is only ever touched in its first pages: the layout, and the
// ring's header, whose recording flag stays off.
enum class RegionUse { Board, PortAlone };

// A memfd of kBoardRegionSize bytes, every page its use touches allocated now
// (a full memory limit says so here, rather than faulting later), sealed so
// that it can never shrink or grow, holding a fresh layout for base.
// -1 with why (English) when it cannot be made.
int createBoardRegion(uint16_t base, RegionUse use, std::string &why);

// The caller's side: why a descriptor handed over is not a board's memory
// (not a sealed memfd of this user, of the right size, allocated); empty when it is.
std::string whyNotABoardRegion(int fd);

// Maps the region's first page read-write and shared; at `at` (replacing
// what is mapped there) when given. Null when it cannot be mapped.
BoardLayout *mapBoardRegion(int fd, void *at = nullptr);
void unmapBoardRegion(BoardLayout *layout);

// Why a mapped region is not the board for base (magic, version, size,
// base); empty when it is.
std::string whyNotTheBoard(const BoardLayout &layout, uint16_t base);

// The caller's side, all of the above: the board for base mapped from a
// descriptor handed over, or null with why. The descriptor stays open.
BoardLayout *mapHandedBoard(int fd, uint16_t base, std::string &why);

} // namespace valmire
