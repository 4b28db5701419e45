#pragma once
#include <QString>

class GrelhaListagem;
struct ColunaGrelhaListagem;

// The view over one section of a listing layout (elements 1..11: RH, PH, GH1..GH3, Detail,
// GF3..GF1, PF, RF). Like the object view it keeps nothing: every property reads or writes
// column E<n> when called. The page header also carries the margins (Topo, Esquerda,
// Inferior) and the orientation (Orientacao 1 landscape). Reading a dimension never fails
// (0 without a selected column); any other property without one throws platform::VbError.
class cls2004ListaObjSeccao {
public:
    void setGrelha(GrelhaListagem* g) { grelha_ = g; }
    GrelhaListagem* grelha() const { return grelha_; }

    bool SetColumn(int n);
    bool AddColumn(int n);
    int Elemento() const { return elemento_; }

    qint16 Orientacao() const;
    void setOrientacao(qint16 v);
    float Inferior() const;
    void setInferior(float v);
    bool Seguidos() const;
    void setSeguidos(bool v);
    qint16 Repetir() const;
    void setRepetir(qint16 v);
    qint16 JuntoCom() const;
    void setJuntoCom(qint16 v);
    bool MaterJunto() const;
    void setMaterJunto(bool v);
    QString campo() const;
    void setCampo(const QString& v);
    qint16 SaltoColuna() const;
    void setSaltoColuna(qint16 v);
    qint16 EspColunas() const;
    void setEspColunas(qint16 v);
    qint16 DirColunas() const;
    void setDirColunas(qint16 v);
    qint16 NumColunas() const;
    void setNumColunas(qint16 v);
    bool Colunas() const;
    void setColunas(bool v);
    bool Visivel() const;
    void setVisivel(bool v);
    qint16 SaltoPagina() const;
    void setSaltoPagina(qint16 v);
    bool PodeCrescer() const;
    void setPodeCrescer(bool v);
    qint16 Seccao() const;
    void setSeccao(qint16 v);

    float Esquerda() const;
    void setEsquerda(float v) { WriteDimensoesCampo(2, v); }
    float Largura() const;
    void setLargura(float v) { WriteDimensoesCampo(3, v); }
    float Altura() const;
    void setAltura(float v) { WriteDimensoesCampo(4, v); }
    float Topo() const;
    void setTopo(float v) { WriteDimensoesCampo(1, v); }
    void WriteDimensoesCampo(int campo, float valor);

    // One field (1..9) of the section flag text; "" outside.
    QString ReadFlagsCampo(int campo) const;
    void WriteFlagsCampo(int campo, const QString& valor);

private:
    ColunaGrelhaListagem& coluna() const;
    void ReadDimensoesCampo() const;
    bool flag(int campo) const;
    qint16 numero(int campo) const;

    GrelhaListagem* grelha_ = nullptr;
    int elemento_ = 0;
    QString coluna_, estilo_;
    mutable float topo_ = 0, esquerda_ = 0, largura_ = 0, altura_ = 0;
};
