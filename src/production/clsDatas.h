#pragma once
#include <QDate>
#include <QString>

// The dates and hours of a production document. Each answers its own value once given one
// (it is then fixed); until then the dates answer the reference date and the hours the time
// of day now, "hh:mm", read at every ask.
class clsDatas {
public:
    bool HoraDescargaFixa() const { return mHoraDescargaFixa; }
    void setHoraDescargaFixa(bool v) { mHoraDescargaFixa = v; }
    bool HoraCargaFixa() const { return mHoraCargaFixa; }
    void setHoraCargaFixa(bool v) { mHoraCargaFixa = v; }
    bool EmissaoFixa() const { return mEmissaoFixa; }
    void setEmissaoFixa(bool v) { mEmissaoFixa = v; }
    bool DescargaFixa() const { return mDescargaFixa; }
    void setDescargaFixa(bool v) { mDescargaFixa = v; }
    bool CargaFixa() const { return mCargaFixa; }
    void setCargaFixa(bool v) { mCargaFixa = v; }

    void setHoraDescarga(const QString& h) { mHoraDescarga = h, mHoraDescargaFixa = true; }
    QString HoraDescarga() const { return HoraDescargaFixa() ? mHoraDescarga : horaAgora(); }
    void setHoraCarga(const QString& h) { mHoraCarga = h, mHoraCargaFixa = true; }
    QString HoraCarga() const { return HoraCargaFixa() ? mHoraCarga : horaAgora(); }
    void setDescarga(const QDate& d) { mDescarga = d, mDescargaFixa = true; }
    QDate Descarga() const { return DescargaFixa() ? mDescarga : mReferencia; }
    void setCarga(const QDate& d) { mCarga = d, mCargaFixa = true; }
    QDate Carga() const { return CargaFixa() ? mCarga : mReferencia; }
    void setEmissao(const QDate& d) { mEmissao = d, mEmissaoFixa = true; }
    QDate Emissao() const { return EmissaoFixa() ? mEmissao : mReferencia; }
    // Overwrites the four dates, fixed ones too; the flags stay.
    void setReferencia(const QDate& d) { mReferencia = mEmissao = mCarga = mDescarga = d; }

    float CargaMinutos() const { return numero(HoraCarga(), 3); }
    float CargaHoras() const { return numero(HoraCarga(), 0); }
    float DescargaMinutos() const { return numero(HoraDescarga(), 3); }
    float DescargaHoras() const { return numero(HoraDescarga(), 0); }

private:
    static QString horaAgora();
    // The leading number of the two characters at inicio (0 when there is none).
    static float numero(const QString& texto, int inicio);

    QDate mReferencia = QDate(1899, 12, 30);
    QDate mEmissao = QDate(1899, 12, 30);
    QDate mCarga = QDate(1899, 12, 30);
    QDate mDescarga = QDate(1899, 12, 30);
    QString mHoraCarga;
    QString mHoraDescarga;
    bool mCargaFixa = false;
    bool mDescargaFixa = false;
    bool mEmissaoFixa = false;
    bool mHoraCargaFixa = false;
    bool mHoraDescargaFixa = false;
};
