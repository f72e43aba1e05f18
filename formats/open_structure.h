// Opening a structure file as File > Open does, without the window: the format told
// from the name, the reader with its checks, and the reason kept for the error box.
#pragma once

#include <string>

class Scene;

// Detects the format of path, sets the Scene's type, path and tab name, and reads
// the file into scene. Returns readdata's result (-1 when refused, also for a
// format without a reader, and when the user asked the reading to stop: what the reader
// says after that is not said). Every message still reaches the log; on a refusal,
// reason holds the reader's own explanation (framing lines dropped, at most a few
// lines), empty when it gave none. When given, tooLarge tells whether a refusal was for
// the file's size alone (more atoms than can be built, or no memory to read it).
int open_structure_file(const std::string& path, Scene& scene, std::string& reason,
                        bool* tooLarge = nullptr);

// The text of the error box for a refused file of the given format code: a heading, the
// path (unless the reader's reason names the file already), and the reader's reason when
// there is one. Only a format without a reader is called unsupported, in the heading; a
// file of a known format that the reader refused is explained by the reader's reason; one
// refused for its size alone is headed so.
std::string refusal_message(const std::string& path, const std::string& reason, int type,
                            bool tooLarge = false);

// The last few meaningful lines of a log excerpt: blank lines and the lines of '='
// or '!' that frame messages are dropped, the rest is kept to maxLines lines. An
// over-long line is shortened; where it holds path, the path gives way (its middle
// replaced by "...") so that the words around it stay whole.
std::string reason_from_log(const std::string& log, size_t maxLines = 8,
                            const std::string& path = std::string());
