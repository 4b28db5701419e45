#pragma once
#include <QString>

namespace db { class Connection; }

// The settings of a production station: the document types of its consumption ("SAIDA") and
// entry ("ENTRADA") documents, their print models, whether generated documents print, and a
// stock-control flag, kept as key=value lines in "<FileCfg>.txt" in the program folder
// (Windows-1252, CR LF). LoadValores checks the two codes against the document types.
class clsPostoRecolha {
public:
    QString DocEntradaModelo;
    QString DocSaidaModelo;
    QString MsgErro;
    db::Connection* AdoCn = nullptr; // not owned
    qint32 CicloEspera = 0;
    QString FileCfg = QStringLiteral("CFGRPRODUCAO");
    bool Operacional = false;
    qint16 ImprimirDoc = 0;
    qint16 CtrStock = 0;
    qint32 DocSaidaID = 0;
    qint32 DocEntradaID = 0;
    QString DocSaidaCodigo;
    QString DocEntradaCodigo;
    QString DocSaidaDesc;
    QString DocEntradaDesc;

    bool CarregaConfiguracoes();
    bool PrintPostoProducao();
    bool LoadValores();
    QString Ficheiro() const;

private:
    void LerLinhaConfiguracao(const QString& linha);
};
