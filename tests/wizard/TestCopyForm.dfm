object TestCopyForm: TTestCopyForm
  BorderStyle = bsDialog
  Caption = 'Copying files'
  ClientHeight = 100
  ClientWidth = 300
end
