#pragma once
#include "platform/Currency.h"

#include <QString>

namespace db { class Connection; }

namespace DV2004RotinasBase {

// Tax numbers, postal codes and check digits. Pure, except IdPaisCodigo (reads Paises).
QString SoDigitos(const QString& text);
bool ValidaNIFPT(const QString& nif);
bool NIFValido(const QString& pais, const QString& nif);
bool NIFTamanhoValido(const QString& pais, const QString& nif);
bool NIFParticular(const QString& pais, const QString& nif);
// Why a document for a customer of this country and NIF is refused (the payment screen's checks
// of a Portuguese NIF, its digits taken alone): not nine digits, then a wrong check digit; empty
// when it passes. RecusaNIFDocumento: the first of the two.
QString RecusaTamanhoNIF(const QString& pais, const QString& nif);
QString RecusaAlgarismosNIF(const QString& pais, const QString& nif);
QString RecusaNIFDocumento(const QString& pais, const QString& nif);
// 0 for "PT" without reading; -1 when no row of Paises matches. Database errors throw db::DbError.
long IdPaisCodigo(db::Connection& cn, const QString& codigo);
QString DigitoControloEAN(const QString& codigo);
QString CodigoComDigitoEAN(const QString& codigo);
// Trims the caller's postal code; always sets the message ("" when valid).
bool ValidaCodigoPostal(QString& codigoPostal, QString& mensagem);
bool SoAlfanumerico(const QString& text);

// Pieces of the tax-authority QR text.
QString FormataValorQR(Currency valor);      // "##0.00" with "." whatever the regional settings
QString CodigoTipoSAFT(int numero);          // two-letter code, "??" outside 1..36
bool TipoSAFTAssinado(int numero);

// ESC/POS GS ( k sequence that stores and prints a QR symbol. Characters stand for bytes.
// A value out of byte range throws platform::VbError 5, data too long 6: the caller's print
// fails, rather than printing the error's text.
QString ComandoQRCodeESCPOS(const QString& dados, int tamanhoModulo, int nivelCorreccao, int modelo);

} // namespace DV2004RotinasBase
