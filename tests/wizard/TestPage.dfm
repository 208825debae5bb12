object TTestPage
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Test page'
  ClientHeight = 368
  ClientWidth = 470
end
