#pragma once
#include <QString>
#include <vector>

// The data fields a document-layout editor offers for binding an element to a value of a
// printed sales document: rows 1 to 141 give the column name under which the print record
// source delivers the value, a description for the person editing and the field's type code
// (ADO numbering: 2 small integer, 3 integer, 6 currency, 200 text; dates are text). Row 0
// names no field. Full when created; LoadCampos(non-zero) leaves row 0 alone.
class cls2004EditCampos {
public:
    cls2004EditCampos();

    qint16 Numero() const { return numero_; }
    // An index above Numero gives "" ("0" for the type); a negative one throws VbError 9.
    QString CampoNome(qint16 indice) const;
    QString CampoDesc(qint16 indice) const;
    QString CampoTipo(qint16 indice) const;
    void LoadCampos(qint16 flag);

private:
    struct Linha {
        QString nome, desc;
        qint16 tipo = 0;
    };
    void LoadCamposDocumento();
    void LoadCamposVazio();
    const Linha* linha(qint16 indice) const;

    std::vector<Linha> linhas_;
    qint16 numero_ = 0;
};
