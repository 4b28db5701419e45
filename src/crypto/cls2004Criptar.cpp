#include "crypto/cls2004Criptar.h"
// The current generation's steps live in CriptarComum (shared with cls0000Criptar).
