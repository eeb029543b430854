/*
 * Turns a PNG from the executable's resources into opaque pixels in memory and draws them centred
 * in a box. Loading runs once through a chain of WIC objects: resource bytes, stream, PNG decoder,
 * first frame, format converter, pixel vector. A step that fails yields an empty Picture, which
 * painting shows as plain background.
 */
#include "picture.h"

#include <objbase.h>
#include <wincodec.h>

namespace {

// Holds one COM interface and releases it in the same scope.
template <class T>
class ComRef {
public:
    ComRef() = default;
    // A copy would hold the same pointer without its own reference, and both destructors would
    // release it.
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (pointer_) pointer_->Release();
    }
    T* operator->() const { return pointer_; }
    T* get() const { return pointer_; }
    // Hands out the raw slot for a creation call to fill; it releases nothing, so it is meant for
    // a reference that is still empty.
    T** put() { return &pointer_; }

private:
    T* pointer_ = nullptr;
};

// The colour is already multiplied by alpha, so only the background is scaled; adding 127 rounds
// to nearest. With 100, alpha 128 and background 240, the background adds 30607 / 255 = 120,
// giving 220. As long as the colour does not exceed its alpha, the sum stays within 255.
uint8_t Over(uint8_t premultiplied, uint8_t alpha, uint8_t background) {
    return static_cast<uint8_t>(premultiplied + (background * (255 - alpha) + 127) / 255);
}

}  // namespace

Picture LoadPictureResource(int resourceId, COLORREF background) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    auto* bytes = static_cast<BYTE*>(LockResource(loaded));
    DWORD size = SizeofResource(module, found);
    if (!bytes || size == 0) return {};

    // Released in reverse order on every return, so the stream outlives the decoder that reads
    // from it.
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;
    UINT width = 0;
    UINT height = 0;
    // The order matters: each step uses pointers filled by earlier ones, and || stops at the first
    // failure before a null one is used.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.put()))) ||
        FAILED(factory->CreateStream(stream.put())) || FAILED(stream->InitializeFromMemory(bytes, size)) ||
        // The PNG decoder by its class: asked to find a decoder for the stream, WIC would look up and try every
        // installed one first, which costs more than the decoding itself.
        FAILED(CoCreateInstance(CLSID_WICPngDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IWICBitmapDecoder,
                                reinterpret_cast<void**>(decoder.put()))) ||
        FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, frame.put())) || FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) {
        return {};
    }

    Picture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    // Rows are packed without padding: a 10 by 5 picture has a stride of 40 bytes and fills 200
    // bytes, exactly its 50 pixels.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                     reinterpret_cast<BYTE*>(picture.pixels.data())))) {
        return {};
    }
    // Laid over the background once, so that painting is a plain copy of opaque pixels.
    for (uint32_t& pixel : picture.pixels) {
        // Alpha is the top byte and blue the lowest, while a COLORREF keeps red lowest, so the
        // background's channels are taken by macro, not by the same shifts.
        auto alpha = static_cast<uint8_t>(pixel >> 24);
        uint8_t blue = Over(static_cast<uint8_t>(pixel), alpha, GetBValue(background));
        uint8_t green = Over(static_cast<uint8_t>(pixel >> 8), alpha, GetGValue(background));
        uint8_t red = Over(static_cast<uint8_t>(pixel >> 16), alpha, GetRValue(background));
        pixel = 0xFF000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    }
    return picture;
}

void PaintPicture(HDC dc, const RECT& box, const Picture& picture) {
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    if (picture.pixels.empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // A 60 pixel picture in a 100 pixel box starts 20 in; one of 100 in a box of 60 starts at -20
    // and overhangs both sides.
    int left = box.left + (box.right - box.left - picture.width) / 2;
    int top = box.top + (box.bottom - box.top - picture.height) / 2;
    SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(picture.width), static_cast<DWORD>(picture.height), 0, 0,
                      0, static_cast<UINT>(picture.height), picture.pixels.data(), &info, DIB_RGB_COLORS);
}
