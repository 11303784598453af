// The magazine's own frames and the open document, shared by the covers, the loop and the viewer.
#include "flow/magazine.h"

Picture ComposeBuffer;
uint16_t* ScratchBuffer = nullptr;
Article* ArticlePointer = nullptr;
BitmapFont* TitleFont = nullptr;
