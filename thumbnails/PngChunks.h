#pragma once
// A look at the chunks of a PNG file before it is decoded.

// False for a PNG file (open as `fd`) of which a chunk other than the picture data (IDAT) claims
// more bytes than the file holds: the decoder would set aside memory for all of them (gigabytes
// for a damaged length) before it found the file too short. True for any other file, and for a
// PNG whose picture data merely ends early: the decoder stops there. Positioned reads; the file
// offset is left where it was.
bool PngChunksFitFile(int fd);
