#pragma once
#include "listings/cls2004ListaProp.h"
#include "listings/report/ar2004ListaCfgMapa.h"

#include <QString>
#include <functional>

// A listing's layout text read into its header (title, number, script...) and its report
// layout. The reader of the layout format is installed by the area that owns the format; with
// none installed every read fails with a message. Title and remarks keep their stored text.
namespace listagens {

struct DefinicaoListagem {
    cls2004ListaProp Propriedades; // Numero below 1: no valid header
    LayoutListagem Layout;
    QString TituloGuardado; // the layout's stored title-and-remarks text, as it stands
};

using LeitorDefinicao = std::function<bool(const QString& layoutTexto, DefinicaoListagem& d, QString& erro)>;
void RegistaLeitorDefinicao(LeitorDefinicao leitor);
// Numero is set on the header before reading, as the header reader expects.
bool LerDefinicao(const QString& layoutTexto, qint32 numero, DefinicaoListagem& d, QString& erro);

} // namespace listagens
