// Image resources into records: ".pps" through the engine's own codec, the common formats
// (".bmp", ".gif", ".jpg", ".jpeg", ".png", ".ico") through the platform's image files. The
// paint module's decoding slots forward here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/image/image_record.h"

// Decodes by the resource's extension hash (HashExtension) into out, which the caller has
// zeroed: 1 on success, 0 when it fails or no decoder takes the extension (".tif", ".tga",
// ".pcx", ".wbmp", ".wmf", ".mng" have none here); for ".pps" the result of DecodePps.
int DecodeImage(const void* data, size_t length, uint32_t extension_hash, ImageRecord* out);

// DecodePpsImage's decoded pixel byte count; 0 for null data and for an image with
// IMGREC_PALETTE_BLOCK, which is refused before anything is decoded.
int DecodePps(const void* data, size_t length, ImageRecord* out);
