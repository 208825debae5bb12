object TestDiskForm: TTestDiskForm
  BorderStyle = bsDialog
  Caption = 'Insert the next disk'
  ClientHeight = 100
  ClientWidth = 300
end
