#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>

namespace db { class Connection; }

// The settings of a production station: the document types of its consumption ("SAIDA") and
// entry ("ENTRADA") documents, their print models, whether generated documents print, and a
// stock-control flag, kept as key=value lines in "<FileCfg>.txt" in the program folder
// (Windows-1252, CR LF). LoadValores checks the two codes against the document types. Nothing
// here shows a dialog: each operation answers what stopped it.
class clsPostoRecolha {
public:
    QString DocEntradaModelo;
    QString DocSaidaModelo;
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

    // The lines whose number could not be read (skipped, the others taken); a refusal when the
    // file cannot be read ("(<FileCfg>) Posto Produção sem Configurações.").
    platform::ResultadoDe<QStringList> CarregaConfiguracoes();
    platform::Resultado PrintPostoProducao();
    // A code that names no document type is refused (its id, code and description cleared);
    // a failed read is the engine's.
    platform::Resultado LoadValores();
    QString Ficheiro() const;

private:
    // False when the line's number cannot be read.
    bool LerLinhaConfiguracao(const QString& linha);
};
