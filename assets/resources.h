#pragma once
// Resource ids shared by the resource script and the code.
#define IDI_ORVANE 1
#define IDR_PICTURE_PNG 101
#define IDR_PICTURE_JPEG 102
