#pragma once
// 图片框1's picture: decoded once from the program's resources when the window is built, painted from memory.
#include <windows.h>

#include <cstdint>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // opaque 0xAARRGGBB, rows top-down
};

// The PNG held as an RCDATA resource of the executable, laid over `background`; empty when it cannot be decoded.
// The calling thread must be in a COM apartment, as the window thread is.
Picture LoadPictureResource(int resourceId, COLORREF background);

// Fills the box with the window's background and centres the picture in it.
void PaintPicture(HDC dc, const RECT& box, const Picture& picture);
