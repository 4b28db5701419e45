#pragma once
#include <QString>

namespace db { class Connection; }

// The program-wide print job of stored commercial documents: its order, filter and entity
// kind, and the document query built from them. Iniciar puts it back to its start values.
// One program-wide instance, imprimir(); user-interface thread only.
class ClsImprimir {
public:
    enum TipoEntidade : short { Clientes = 1, Fornecedores = 2 };

    QString Ordem;            // ORDER BY expression
    QString Filtro;           // WHERE condition
    short Entidade = Clientes;

    // What the print dispatch sets for a report-layout run.
    bool Controlo = false;
    db::Connection* AdoCn = nullptr;
    qint16 EntidadeTipo = 0;
    QString Modelo, DeviceImpressao;
    bool email = false, DocPEmail = false;
    qint16 nLinhas = 0, nVias = 0;
    qint32 DocID = 0;
    qint16 PaginaInicial = -1, PaginaFinal = -1;
    QString Ficheiro, AdressMail;
    qint32 TipoDocumento = 0;
    qint16 Tipo = 0;

    // Runs the layout for the job's kind. The report-layout engine is not built yet: false
    // with a message saying so (erro stays 0), and nothing is printed.
    bool PreparaImpressao(qint16& erro, qint16 duasLinhas, QString& mensagem);

    // Order by document number, documents with id above 0, customers; rebuilds SQL().
    void Iniciar();
    // The document query of the current order and filter (empty before Iniciar).
    const QString& SQL() const { return sql_; }
    void ConstroiSQL();

private:
    QString sql_;
};

ClsImprimir& imprimir();
