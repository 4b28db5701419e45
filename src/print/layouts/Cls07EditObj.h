#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

// One row of a print map's layout: rows "E1".."E3" are the page-header, detail and
// page-footer bands, "E4" on the elements in drawing order. Values are kept by the names
// the layouts read them with (Seccao, texto, CampoNome, Esquerda, Topo, Largura, Altura,
// Formato, AlignHorizontal, LetraName, LetraSize, LetraBold, QrCode, CodBarras, ATCUDOff,
// ViasVer, Visivel, cmdSQL, nome...); a name not given reads empty (0, false).
//
// Positions and element options may also stand in the two fixed-width texts that maps drawn
// by the element editor carry: "Dimensoes" (four places of 20 characters: Topo, Esquerda,
// Largura, Altura, right-aligned whole numbers) and "Opcoes" (60 characters, fields 1 to 24:
// AjustaImagem, TemImagem, Tipo, Visivel, Rotacao, Extenso, Especial, Linha, ModEmail, then
// from character 18 the barcode and QR-code options). A value given by its own name wins over
// the fixed-width text; the setters write the fixed-width texts.
struct Cls07EditObj {
    QString chave;
    QHash<QString, QString> valores;

    QString texto(const QString& nome) const;
    double numero(const QString& nome) const { return texto(nome).trimmed().toDouble(); }
    int inteiro(const QString& nome) const { return int(numero(nome)); }
    bool flag(const QString& nome) const
    {
        const QString t = texto(nome).trimmed();
        return t == u"1" || t == u"-1" || t.compare(u"true", Qt::CaseInsensitive) == 0;
    }

    // Sets a member: a position into its place of "Dimensoes", an option into its field of
    // "Opcoes" (a value by the member's own name is then dropped), any other by its name.
    void define(const QString& nome, const QVariant& valor);
    // Place 1 Topo, 2 Esquerda, 3 Largura, 4 Altura: the value rounded to a whole number (none
    // for 0), right-aligned in 20 characters; the text becomes 80 characters long.
    void WriteDimensoesCampo(int lugar, double valor);
    // The option field's value as the readers take it: "1"/"0" for a flag, the number's text.
    QString ReadOpcaoCampo(int campo) const;
    void WriteOpcaoCampo(int campo, const QVariant& valor);
    double ReadDimensoesCampo(int lugar) const;

    // The option field of a member name, 0 for none; the dimension place, 0 for none.
    static int CampoOpcao(const QString& nome);
    static int LugarDimensao(const QString& nome);
};
