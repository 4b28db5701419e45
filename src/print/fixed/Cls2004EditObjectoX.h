#pragma once
#include "platform/Currency.h"
#include "print/fixed/GrelhaLayout.h"

#include <QColor>
#include <QString>

// One element of a print layout as an older editor keeps it: column "E<n>" and style "F<n>"
// of a layout grid. Texts live in the column's text attributes, colours and font in the style;
// position and size share an 80-character dimension text (four right-aligned fields of 20) in
// the group prompt, and eight small settings a 13-character flag text in the empty-group
// caption. Bind the grid, select an element (AddColumn/SetColumn), then read and write.
// Without a grid or an element every property throws VbError 91.
class Cls2004EditObjectoX {
public:
    void setGrelha(GrelhaLayout* g);
    bool Versao07() const { return versao07_; }
    bool email() const { return email_; }
    qint16 TypeObj = 0;

    bool Especial() const { return flag(7) == u"1"; }
    void setEspecial(bool v) { escreveFlag(7, v); }
    bool Ver_SS_IRS() const { return Especial(); }
    void setVer_SS_IRS(bool v) { setEspecial(v); }
    bool Linha() const { return flag(8) == u"1"; }
    void setLinha(bool v) { escreveFlag(8, v); }
    bool VerFerias() const { return Linha(); }
    void setVerFerias(bool v) { setLinha(v); }
    bool Extenso() const { return flag(6) == u"1"; }
    void setExtenso(bool v) { escreveFlag(6, v); }
    QString cmdSQL() const { return col().ToolTipText; }
    void setCmdSQL(const QString& v) { col().ToolTipText = v; }
    bool Transparente() const { return col().Selectable; }
    void setTransparente(bool v) { col().Selectable = v; }
    qint16 ViasVer() const;
    void setViasVer(qint16 v) { col().Tag2 = QString::number(v); }
    QString nome() const { return col().Tag1; }
    void setNome(const QString& v) { col().Tag1 = v; }
    qint16 CampoID() const;
    void setCampoID(qint16 v) { col().DataField = QString::number(v); }
    QString CampoNome() const { return col().DefaultValue.isNull() ? QString() : col().DefaultValue.toString(); }
    void setCampoNome(const QString& v) { col().DefaultValue = v; }
    qint16 AlignVertical() const { return col().HeaderAlignment; }
    void setAlignVertical(qint16 v) { col().HeaderAlignment = v; }
    qint16 AlignHorizontal() const { return col().TextAlignment; }
    void setAlignHorizontal(qint16 v) { col().TextAlignment = v; }
    QColor CorFundo() const { return est().BackColor; }
    void setCorFundo(const QColor& c) { est().BackColor = c; }
    QColor Cor() const { return est().ForeColor; }
    void setCor(const QColor& c) { est().ForeColor = c; }
    QString Formato() const { return col().Format; }
    void setFormato(const QString& v) { col().Format = v; }
    bool LetraBold() const { return est().Font.bold(); }
    void setLetraBold(bool v) { est().Font.setBold(v); }
    bool LetraCharset() const { return est().Charset != 0; }
    void setLetraCharset(int v) { est().Charset = v; }
    bool LetraItalic() const { return est().Font.italic(); }
    void setLetraItalic(bool v) { est().Font.setItalic(v); }
    QString LetraName() const { return est().Font.family(); }
    void setLetraName(const QString& v) { est().Font.setFamily(v); }
    Currency LetraSize() const;
    void setLetraSize(double v);
    bool LetraStrikethru() const { return est().Font.strikeOut(); }
    void setLetraStrikethru(bool v) { est().Font.setStrikeOut(v); }
    bool LetraUnderline() const { return est().Font.underline(); }
    void setLetraUnderline(bool v) { est().Font.setUnderline(v); }
    qint16 Seccao() const;
    void setSeccao(qint16 v) { col().GroupFormat = QString::number(v); }
    qint16 Rotacao() const;
    void setRotacao(qint16 v) { escreveFlag(5, v); }
    QString texto() const { return col().Caption; }
    void setTexto(const QString& v) { col().Caption = v; }
    qint16 Tipo() const;
    void setTipo(qint16 v) { escreveFlag(3, v); }
    qint16 Visivel() const;
    void setVisivel(qint16 v) { escreveFlag(4, v); }
    bool TemBorders() const { return col().Visible; }
    void setTemBorders(bool v) { col().Visible = v; }
    bool TemImagem() const { return flag(2) == u"1"; }
    void setTemImagem(bool v) { escreveFlag(2, v); }
    bool AjustaImagem() const { return flag(1) == u"1"; }
    void setAjustaImagem(bool v) { escreveFlag(1, v); }

    float Esquerda();
    void setEsquerda(float v) { WriteDimensoesCampo(2, v); }
    float Largura();
    void setLargura(float v) { WriteDimensoesCampo(3, v); }
    float Altura();
    void setAltura(float v) { WriteDimensoesCampo(4, v); }
    float Topo();
    void setTopo(float v) { WriteDimensoesCampo(1, v); }

    bool AddColumn(qint16 n);
    bool SetColumn(qint16 n);
    // Position 1 top, 2 left, 3 width, 4 height; any other throws VbError 5, text unchanged.
    void WriteDimensoesCampo(qint16 posicao, float valor);

private:
    GrelhaLayout::Coluna& col() const;
    GrelhaLayout::Estilo& est() const;
    void ReadDimensoesCampo();
    QString flag(int codigo) const; // ReadFlagCampo: the field's characters
    void escreveFlag(int codigo, bool v) { WriteFlagCampo(codigo, v ? QStringLiteral("1") : QStringLiteral("0")); }
    void escreveFlag(int codigo, qint16 v);
    void WriteFlagCampo(int codigo, const QString& valor);

    GrelhaLayout* grelha_ = nullptr;
    GrelhaLayout::Estilo* estilo_ = nullptr;
    GrelhaLayout::Coluna* coluna_ = nullptr;
    float esquerda_ = 0, topo_ = 0, largura_ = 0, altura_ = 0;
    bool versao07_ = false, email_ = false;
};
