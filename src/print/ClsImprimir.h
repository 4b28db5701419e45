#pragma once
#include <QString>

// The program-wide print job of stored commercial documents: its order, filter and entity
// kind, and the document query built from them. Iniciar puts it back to its start values.
// One program-wide instance, imprimir(); user-interface thread only.
class ClsImprimir {
public:
    enum TipoEntidade : short { Clientes = 1, Fornecedores = 2 };

    QString Ordem;            // ORDER BY expression
    QString Filtro;           // WHERE condition
    short Entidade = Clientes;

    // Order by document number, documents with id above 0, customers; rebuilds SQL().
    void Iniciar();
    // The document query of the current order and filter (empty before Iniciar).
    const QString& SQL() const { return sql_; }
    void ConstroiSQL();

private:
    QString sql_;
};

ClsImprimir& imprimir();
