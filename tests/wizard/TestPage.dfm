object TTestPage
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Test page'
  ClientHeight = 368
  ClientWidth = 470
  object BackBtn: TButton
    Left = 208
    Top = 330
    Width = 75
    Height = 25
    Caption = '< Previous'
    TabOrder = 0
    OnClick = BackBtnClick
  end
  object ProceedBtn: TButton
    Left = 288
    Top = 330
    Width = 75
    Height = 25
    Caption = 'Next >'
    TabOrder = 1
    OnClick = ProceedBtnClick
  end
end
