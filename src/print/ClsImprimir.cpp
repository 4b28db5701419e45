#include "print/ClsImprimir.h"
#include "base/Brel2004Rotinas.h"

ClsImprimir& imprimir()
{
    static ClsImprimir i;
    return i;
}

void ClsImprimir::Iniciar()
{
    Ordem = QStringLiteral("NumDocumento");
    Filtro = QStringLiteral("IdDocumento > 0");
    Entidade = Clientes;
    ConstroiSQL();
}

void ClsImprimir::ConstroiSQL()
{
    QString tabela = Brel2004Rotinas::Tabelas().Documento;
    if (tabela.isEmpty()) tabela = QStringLiteral("Documento");
    sql_ = QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE TipoDestDocumento = ")
         + QString::number(Entidade);
    if (!Filtro.isEmpty()) sql_ += QStringLiteral(" AND (") + Filtro + u')';
    if (!Ordem.isEmpty()) sql_ += QStringLiteral(" ORDER BY ") + Ordem;
}

bool ClsImprimir::PreparaImpressao(qint16& erro, qint16, QString& mensagem)
{
    erro = 0;
    mensagem = QStringLiteral("A impressão por layout de relatório ainda não está disponível.");
    return false;
}
