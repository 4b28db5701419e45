#pragma once
#include <QByteArray>
#include <QString>

class GrelhaListagem;
struct ColunaGrelhaListagem;
struct EstiloGrelhaListagem;

// The view over one object of a listing layout (element 12 and after): a label, a field, a
// line, a picture, a barcode, a QR code or a page break. It keeps nothing of its own: every
// read and write goes to column E<n> and style F<n> of the grid at the moment of the call.
// Set grelha, then SetColumn(n) and read. A property used before an element is selected
// throws platform::VbError. Reads of short or empty texts give false, 0 or empty text.
class Cls2004ListaObjecto {
public:
    void setGrelha(GrelhaListagem* g) { grelha_ = g; }
    GrelhaListagem* grelha() const { return grelha_; }

    bool SetColumn(int n);
    bool AddColumn(int n);
    int Elemento() const { return elemento_; }

    // Flag text fields.
    bool QrCode() const;
    void setQrCode(bool v);
    qint16 ErrorCorrectionLevel() const;
    void setErrorCorrectionLevel(qint16 v);
    qint16 SaltoPagina() const;
    void setSaltoPagina(qint16 v);
    bool ShowDesc() const;
    void setShowDesc(bool v);
    bool CodBarras() const;
    void setCodBarras(bool v);
    qint16 BarRotacao() const;
    void setBarRotacao(qint16 v);
    qint16 BarType() const;
    void setBarType(qint16 v);
    bool C128User() const;
    void setC128User(bool v);
    bool C39Ascii() const;
    void setC39Ascii(bool v);
    bool CheckDigit() const;
    void setCheckDigit(bool v);
    bool MatchFrame() const;
    void setMatchFrame(bool v);
    float DimX() const;
    void setDimX(float v);
    float BarHeight() const;
    void setBarHeight(float v);
    qint16 TypeObj = 0; // memory only
    bool Linha() const;
    void setLinha(bool v);
    qint16 TotaisTipo() const;
    void setTotaisTipo(qint16 v);
    qint16 TotaisResumo() const;
    void setTotaisResumo(qint16 v);
    qint16 TotaisGrupo() const;
    void setTotaisGrupo(qint16 v);
    qint16 TotaisFuncao() const;
    void setTotaisFuncao(qint16 v);
    bool Extenso() const;
    void setExtenso(bool v);
    bool Especial() const;
    void setEspecial(bool v);
    qint16 Rotacao() const;
    void setRotacao(qint16 v);
    qint16 Tipo() const;
    void setTipo(qint16 v);
    qint16 Visivel() const;
    void setVisivel(qint16 v);
    bool TemImagem() const;
    void setTemImagem(bool v);
    bool AjustaImagem() const;
    void setAjustaImagem(bool v);

    // Column carriers.
    QString cmdSQL() const;
    void setCmdSQL(const QString& v);
    bool Transparente() const;
    void setTransparente(bool v);
    qint16 Totais() const;
    void setTotais(qint16 v);
    QString nome() const;
    void setNome(const QString& v);
    QString CampoNome() const;
    void setCampoNome(const QString& v);
    qint16 AlignVertical() const;
    void setAlignVertical(qint16 v);
    qint16 AlignHorizontal() const;
    void setAlignHorizontal(qint16 v);
    QString Formato() const;
    void setFormato(const QString& v);
    qint16 Seccao() const;
    void setSeccao(qint16 v);
    QString texto() const;
    void setTexto(const QString& v);
    bool TemBorders() const;
    void setTemBorders(bool v);

    // Format style carriers.
    quint32 CorFundo() const;
    void setCorFundo(quint32 v);
    quint32 Cor() const;
    void setCor(quint32 v);
    bool LetraBold() const;
    void setLetraBold(bool v);
    // The stored character-set number (0 when none).
    qint16 LetraCharset() const;
    void setLetraCharset(qint16 v);
    bool LetraItalic() const;
    void setLetraItalic(bool v);
    QString LetraName() const;
    void setLetraName(const QString& v);
    double LetraSize() const;
    void setLetraSize(double v);
    bool LetraStrikethru() const;
    void setLetraStrikethru(bool v);
    bool LetraUnderline() const;
    void setLetraUnderline(bool v);
    // The picture of style F<n> (image file bytes), empty when none.
    QByteArray Imagem() const;

    // Dimensions in twips; every read reads the dimension text again.
    float Esquerda() const;
    void setEsquerda(float v) { WriteDimensoesCampo(2, v); }
    float Largura() const;
    void setLargura(float v) { WriteDimensoesCampo(3, v); }
    float Altura() const;
    void setAltura(float v) { WriteDimensoesCampo(4, v); }
    float Topo() const;
    void setTopo(float v) { WriteDimensoesCampo(1, v); }
    void WriteDimensoesCampo(int campo, float valor);

    // One field of the 50-character flag text, as its characters; "" outside 1..25.
    QString ReadFlagsCampo(int campo) const;
    void WriteFlagsCampo(int campo, const QString& valor);

private:
    ColunaGrelhaListagem& coluna() const;
    EstiloGrelhaListagem& estilo() const;
    void ReadDimensoesCampo() const;
    bool flag(int campo) const;
    qint16 numero(int campo) const;
    void setFlag(int campo, bool v) { WriteFlagsCampo(campo, v ? QStringLiteral("1") : QStringLiteral("0")); }

    GrelhaListagem* grelha_ = nullptr;
    int elemento_ = 0;
    QString coluna_, estilo_;
    mutable float topo_ = 0, esquerda_ = 0, largura_ = 0, altura_ = 0;
};
