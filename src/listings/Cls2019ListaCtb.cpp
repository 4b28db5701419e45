#include "listings/Cls2019ListaCtb.h"

bool Cls2019ListaCtb::ProcessarMapa(const QString&, const QString&, qint16, qint16)
{
    Mensagem = QStringLiteral("O cálculo de mapas contabilísticos não está disponível nesta versão.");
    return false;
}
