#pragma once
#include <QString>

// The permission string: column Permissoes of Users, one character a permission from position
// 1, "1" granting it and anything else refusing it. The column, a row as CarregadadosUser reads
// it and the archive user hold all of its positions; the logged-in user starts (and is reset)
// with the first ComprimentoUtilizador of them, a position beyond a string's end refusing the
// same as a "0".
namespace permissoes {

inline constexpr int Comprimento = 1000;
inline constexpr int ComprimentoUtilizador = 500;

// A string of n refused positions.
inline QString Nenhuma(int n = Comprimento) { return QString(n, u'0'); }

} // namespace permissoes
