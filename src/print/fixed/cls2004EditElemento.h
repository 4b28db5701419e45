/*
 * Declares a layout element that works as a front for up to six controls it does not own. Values
 * are passed by property name through poe and aplicaBarra and read back through real and barra,
 * with private copies standing in for controls that are absent. The caption label is the gate for
 * position and size: until it is attached, those getters return the copies unless a QR text line
 * answers first. Plain public members are only storage and reach no control.
 */
#pragma once
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

// One element on the canvas of the older layout editor. The editor owns the controls and
// hands them over (caption label, frame and picture; then a barcode, or a QR code with its
// ATCUD text line); the element sets and reads them by property name ("Caption", "Left",
// "BackStyle"...), so any QObject whose properties play those roles serves. Each property is
// applied when written; once its control is attached a read asks the control. Attaching
// applies nothing. Yes is -1, no 0, as the layouts store them.
class cls2004EditElemento {
public:
    using Controlo = QObject;

    bool QrCodeContorno() const { return qrContorno_; }
    void setQrCodeContorno(bool v);
    // Not const, unlike the other getters, because reading an unset height stores the default.
    qint16 ATCUD_Alt();
    void setATCUD_Alt(qint16 t);
    bool ATCUDOff() const { return atcudOff_; }
    void setATCUDOff(bool v);
    qint16 ErrorCorrectionLevel() const;
    void setErrorCorrectionLevel(qint16 v);

    // The barcode settings share one pattern: the getter asks the barcode control and takes the
    // copy only when there is none, while the setter writes both.
    qint16 PosBar() const { return qint16(barra("Rotation", posBar_).toInt()); }
    void setPosBar(qint16 v);
    bool ShowDesc() const { return barra("ShowDesc", showDesc_).toBool(); }
    void setShowDesc(bool v) { aplicaBarra("ShowDesc", v); showDesc_ = v; }
    bool MatchFrame() const { return barra("MatchFrame", matchFrame_).toBool(); }
    void setMatchFrame(bool v) { aplicaBarra("MatchFrame", v); matchFrame_ = v; }
    float DimX() const { return barra("DimX", dimX_).toFloat(); }
    void setDimX(float v) { aplicaBarra("DimX", v); dimX_ = v; }
    bool CheckDigit() const { return barra("CheckDigit", checkDigit_).toBool(); }
    void setCheckDigit(bool v) { aplicaBarra("CheckDigit", v); checkDigit_ = v; }
    bool C39Ascii() const { return barra("C39Ascii", c39Ascii_).toBool(); }
    void setC39Ascii(bool v) { aplicaBarra("C39Ascii", v); c39Ascii_ = v; }
    bool C128User() const { return barra("C128User", c128User_).toBool(); }
    void setC128User(bool v) { aplicaBarra("C128User", v); c128User_ = v; }
    float BarHeight() const { return barra("BarHeight", barHeight_).toFloat(); }
    void setBarHeight(float v) { aplicaBarra("BarHeight", v); barHeight_ = v; }
    qint16 BarType() const { return qint16(barra("BarType", barType_).toInt()); }
    void setBarType(qint16 v);

    // Public fields such as this one have no setter, so a change to them touches no control;
    // whoever uses the value must apply it.
    qint16 Linha = 0;
    QString CampoNome() const { return campoNome_; }
    void setCampoNome(const QString& v);
    qint16 Extenso = 0, Especial = 0;
    QString TextoSQL;
    qint16 Totais = 0;
    bool Transparente() const { return transparente_; }
    void setTransparente(bool v);
    // Has no setter of its own: it follows from the field name and picture flag, as setCampoNome
    // and setTemImagem set it.
    qint16 Tipo() const { return tipo_; }
    bool TemImagem() const { return temImagem_; }
    void setTemImagem(bool v);
    // Attach controls before writing values. A value written earlier stays in the copy, and a
    // getter that asks the control then returns what the control holds instead.
    void setImagem(Controlo* c) { imagem_ = c; }
    Controlo* Imagem() const { return imagem_; }
    QString ImageFile() const { return imageFile_; }
    void setImageFile(const QString& caminho);
    bool AjustaImagem() const;
    void setAjustaImagem(bool v);
    qint16 Rotacao = 0, Visivel = 0, campo = 0;
    QColor CorFundo() const;
    void setCorFundo(const QColor& c);
    qint16 Posicao = 0;
    bool TemBorders() const;
    void setTemBorders(bool v);
    qint16 alignVert() const { return alignVert_; }
    void setAlignVert(qint16 v);
    qint16 alignHoriz() const;
    void setAlignHoriz(qint16 v);
    QString nome() const;
    void setNome(const QString& v);
    QString Formato;
    QString texto() const;
    void setTexto(const QString& v);
    void setBordas(Controlo* c) { bordas_ = c; }
    Controlo* Bordas() const { return bordas_; }
    void setObjecto(Controlo* c) { objecto_ = c; }
    Controlo* Objecto() const { return objecto_; }
    QColor Cor() const;
    void setCor(const QColor& c);
    QFont Letra() const;
    void setLetra(const QFont& f);
    float Largura() const;
    void setLargura(float v);
    float Altura() const;
    void setAltura(float v);
    float Topo() const;
    void setTopo(float v);
    float Esquerda() const;
    void setEsquerda(float v);
    void setCodBarras(Controlo* c) { codBarras_ = c; }
    Controlo* CodBarras() const { return codBarras_; }
    bool CodBarrasAssociado() const { return codBarras_ != nullptr; }
    // Attach the text line along with the code: setAltura looks at the code, Largura at the text
    // line, and the error level is read back only when both are there.
    void setQrCode(Controlo* c) { qrCode_ = c; }
    Controlo* QrCode() const { return qrCode_; }
    void setQRCodeT(Controlo* c) { qrCodeT_ = c; }
    Controlo* QRCodeT() const { return qrCodeT_; }
    bool QRCodeAssociado() const { return qrCode_ != nullptr; }

private:
    // A null control is skipped, so setters can call this without checking. On a plain QObject an
    // undeclared name becomes a dynamic property, and its change event is what ControloCanvas
    // reacts to.
    static void poe(Controlo* c, const char* nome, const QVariant& v) { if (c) c->setProperty(nome, v); }
    // The control must not be null here, so callers check first. A property never set reads as 0.
    static float real(Controlo* c, const char* nome) { return c->property(nome).toFloat(); }
    // The copy is used only when no control is attached; a control lacking the property gives an
    // invalid QVariant, which converts to 0 or false.
    QVariant barra(const char* nome, const QVariant& guardado) const { return codBarras_ ? codBarras_->property(nome) : guardado; }
    void aplicaBarra(const char* nome, const QVariant& v) { poe(codBarras_, nome, v); }
    void alturaQr(float h);
    void mover(Controlo* c, float l, float t, float w, float h);

    float esquerda_ = 0, topo_ = 0, altura_ = 0, largura_ = 0;
    QFont letra_;
    QColor cor_;
    // QPointer turns null when the editor destroys a control, so getters go back to the copies
    // instead of reading a dead object.
    QPointer<Controlo> objecto_, bordas_, imagem_, codBarras_, qrCode_, qrCodeT_;
    QString texto_, nome_;
    qint16 alignHoriz_ = 0, alignVert_ = 0;
    bool temBorders_ = false;
    QColor corFundo_;
    bool ajustaImagem_ = false;
    QString imageFile_;
    bool temImagem_ = false;
    qint16 tipo_ = 0;
    bool transparente_ = false;
    QString campoNome_;
    qint16 barType_ = 0;
    float barHeight_ = 0;
    bool c128User_ = false, c39Ascii_ = false, checkDigit_ = false;
    float dimX_ = 0;
    bool matchFrame_ = false, showDesc_ = false;
    qint16 posBar_ = 0;
    qint16 errorLevel_ = 0;
    bool atcudOff_ = false, qrContorno_ = false;
    // Zero means not chosen yet; ATCUD_Alt replaces it with 180 on the first read.
    qint16 atcudAlt_ = 0;
};
