#!/usr/bin/env bash
# Writes the seed PDFs of the e-invoice PDF fuzz target (fuzz/corpus/einvoice_pdf/)
# from the test invoices, with the qpdf command: an empty document carrying
# the invoice under each name it goes by, with another attachment beside it,
# streams compressed and not.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fixtures="$root/tests/fixtures/einvoice"
out="$root/fuzz/corpus/einvoice_pdf"
mkdir -p "$out"
make() { # output, then qpdf options
    local file="$1"
    shift
    qpdf --empty --deterministic-id "$@" -- "$out/$file"
}
make cii_factur-x.pdf --add-attachment "$fixtures/cii_invoice.xml" --key=factur-x.xml --
make ubl_xrechnung_plain.pdf --stream-data=uncompress \
    --add-attachment "$fixtures/ubl_invoice.xml" --key=xrechnung.xml --
make extended_with_order.pdf --object-streams=generate \
    --add-attachment "$fixtures/cii_invoice.xml" --key=order-x.xml -- \
    --add-attachment "$fixtures/cii_extended.xml" --key=ZUGFeRD-invoice.xml --
make zugferd1.pdf --add-attachment "$fixtures/zugferd1.xml" --key=ZUGFeRD-invoice.xml --
make no_invoice.pdf --add-attachment "$fixtures/ubl_creditnote.xml" --key=beleg.xml --
ls -l "$out"
