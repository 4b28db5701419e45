#pragma once
// Every control of the report, one header each.
#include "print/report/Barcode.h"
#include "print/report/CheckBox.h"
#include "print/report/Field.h"
#include "print/report/Image.h"
#include "print/report/Label.h"
#include "print/report/Line.h"
#include "print/report/PageBreak.h"
#include "print/report/QRCode.h"
#include "print/report/RichText.h"
#include "print/report/Shape.h"
